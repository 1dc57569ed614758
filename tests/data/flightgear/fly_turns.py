# Flies the turns of c172p_turns.txt through FlightGear's property server
# (--props=5401): aileron from the bank error, elevator to hold the pitch near
# 2 degrees, for each (seconds, bank) of the plan.
import socket
import time

PLAN = [(6, -30), (8, 30), (6, 0)]

server = socket.create_connection(("127.0.0.1", 5401), timeout=5)
server.sendall(b"data\r\n")
replies = server.makefile("rb")


def get(path):
    server.sendall(f"get {path}\r\n".encode())
    return float(replies.readline().strip() or 0)


def put(path, value):
    server.sendall(f"set {path} {value:.4f}\r\n".encode())


for seconds, bank in PLAN:
    end = time.time() + seconds
    while time.time() < end:
        roll = get("/orientation/roll-deg")
        pitch = get("/orientation/pitch-deg")
        put("/controls/flight/aileron", max(-0.5, min(0.5, 0.02 * (bank - roll))))
        put("/controls/flight/elevator", max(-0.4, min(0.4, -0.03 * (2 - pitch))))
        time.sleep(0.05)
